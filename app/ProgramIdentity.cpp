/*
 * Supplies the program's application id and XPM icon as one value.
 */
#include "platform/forms/ProgramIdentity.h"

#include "packaging/change-resolution.xpm"

ProgramIdentity TheProgramIdentity()
{
    return {CHANGE_RESOLUTION_APP_ID, change_resolution_icon};
}
