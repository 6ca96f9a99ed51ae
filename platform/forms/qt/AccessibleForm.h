#pragma once
// How a form's window shows itself to assistive technologies.

namespace forms::qt {

// Makes every form's window read as a frame captioned with its caption, as
// a top-level window of the framework does; the toolkit would take it for a
// plain grouping of controls. Once per application, before windows are shown.
void InstallAccessibleForms();

} // namespace forms::qt
