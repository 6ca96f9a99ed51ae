#include "platform/forms/qt/AccessibleForm.h"

#include "platform/forms/qt/FormWindow.h"

#include <QAccessible>
#include <QAccessibleWidget>

namespace forms::qt {

namespace {

QAccessibleInterface* accessibleForm(const QString&, QObject* object)
{
    // A top-level widget's name is its window title.
    if (auto* window = dynamic_cast<TForm::Window*>(object))
        return new QAccessibleWidget(window, QAccessible::Window);
    return nullptr;
}

} // namespace

void InstallAccessibleForms()
{
    QAccessible::installFactory(accessibleForm);
}

} // namespace forms::qt
