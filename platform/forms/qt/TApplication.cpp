// The application over Qt: the toolkit's application object, the message
// loop, the error box and the default title.
#include "platform/forms/TApplication.h"

#include "platform/forms/TForm.h"
#include "platform/forms/qt/AccessibleForm.h"
#include "platform/forms/qt/DropDownListStyle.h"
#include "platform/forms/qt/FormWindow.h"
#include "platform/forms/qt/TextConversion.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QStringDecoder>

#include <algorithm>

using forms::qt::ToAnsiString;
using forms::qt::ToQString;

struct TApplication::Toolkit {
    Toolkit(int& argc, char** argv)
        : application(argc, argv)
    {
        // The message loop ends when the main form closes, not when the last
        // window does: an error box may be the last window open.
        QApplication::setQuitOnLastWindowClosed(false);
        QApplication::setStyle(new forms::qt::DropDownListStyle);
        forms::qt::InstallAccessibleForms();
    }

    // Forms are laid out in pixels as they stand, whatever the font's dots
    // per inch: the font is set in pixels. On a desktop that draws at a
    // device scale (Xft.dpi 192, a Wayland output scale of 2) the window is
    // scaled as a whole, as a program that declares no awareness of dots per
    // inch is: the layout's pixels are the desktop's logical pixels. The
    // scale is rounded to a whole number, so that each of the layout's
    // pixels is a square of whole device pixels and lines one pixel wide stay
    // sharp. The toolkit reads this once, as it starts: hence a member
    // before the application's. A scale the user sets (QT_SCALE_FACTOR, or a
    // rounding of their own) is theirs, and applies.
    struct WholeDeviceScale {
        WholeDeviceScale()
        {
            QGuiApplication::setHighDpiScaleFactorRoundingPolicy(Qt::HighDpiScaleFactorRoundingPolicy::Round);
        }
    } wholeDeviceScale;

    QApplication application;
    QEventLoop* messageLoop = nullptr; // the loop that Run is in, if any
};

TApplication::TApplication(int& argc, char** argv)
    : TComponent(nullptr)
    , toolkit_(new Toolkit(argc, argv))
{
}

void TApplication::ToolkitDelete::operator()(Toolkit* toolkit) const
{
    delete toolkit;
}

void TApplication::Initialize()
{
    // The toolkit starts with the application object; nothing is left to do.
}

void TApplication::Run()
{
    TForm* form = mainForm_;
    if (form == nullptr)
        return;
    QEventLoop loop;
    toolkit_->messageLoop = &loop;
    form->window().onClosed = [&loop] { loop.quit(); };
    form->Show();
    if (form->Visible())
        loop.exec();
    // The main form may have been destroyed while the loop ran.
    if (mainForm_ == form)
        form->window().onClosed = nullptr;
    toolkit_->messageLoop = nullptr;
}

void TApplication::ShowException(const Exception& e)
{
    QMessageBox box(QMessageBox::Critical, ToQString(Title()), ToQString(errorText(e.Message())), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

AnsiString TApplication::Title() const
{
    return defaultTitle(ToAnsiString(QCoreApplication::applicationFilePath()));
}

AnsiString TApplication::defaultTitle(const AnsiString& executablePath)
{
    const std::size_t slash = executablePath.find_last_of('/');
    AnsiString title = slash == AnsiString::npos ? executablePath : executablePath.substr(slash + 1);
    title.erase(std::min(title.find('.'), title.size()));

    // File names on this platform are UTF-8; a name that is not keeps its
    // bytes, and only its ASCII letters are lowered. A leading byte order
    // mark is part of the name, not a mark to drop.
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder(QByteArrayView(title.data(), static_cast<qsizetype>(title.size())));
    if (decoder.hasError()) {
        for (std::size_t i = 1; i < title.size(); ++i)
            if (title[i] >= 'A' && title[i] <= 'Z')
                title[i] = static_cast<char>(title[i] - 'A' + 'a');
        return title;
    }
    if (text.isEmpty())
        return title;
    // The first character is the first code point, which may take two
    // UTF-16 units.
    const qsizetype first = text.front().isHighSurrogate() && text.size() > 1 ? 2 : 1;
    return ToAnsiString(text.first(first) + text.sliced(first).toLower());
}

void TApplication::formDestroyed(TForm* form)
{
    if (mainForm_ != form)
        return;
    mainForm_ = nullptr;
    if (toolkit_->messageLoop != nullptr)
        toolkit_->messageLoop->quit();
}
