/*
 * Shows a caption in a toolkit label, which holds the text and the alignment, so both are read
 * back from it. The vertical alignment is fixed, and the alignment methods translate just the
 * horizontal part.
 */
#include "platform/forms/TLabel.h"

#include "platform/forms/qt/ControlNative.h"
#include "platform/forms/qt/FormWindow.h"
#include "platform/forms/qt/TextConversion.h"

#include <QLabel>

using forms::qt::NativeWidget;
using forms::qt::ToAnsiString;
using forms::qt::ToQString;

namespace {

// The framework draws a label's text from the top of its box.
constexpr Qt::Alignment kVerticalAlignment = Qt::AlignTop;

QLabel* newLabel(TForm* form)
{
    auto* label = new QLabel(forms::qt::ClientAreaOf(form));
    // Left to itself, the toolkit guesses the format and could draw a caption that contains tags
    // as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | kVerticalAlignment);
    return label;
}

} // namespace

TLabel::TLabel(TForm* form)
    : TControl(form, std::make_unique<Native>(newLabel(form)))
{
}

AnsiString TLabel::Caption() const
{
    return ToAnsiString(NativeWidget<QLabel>(*this).text());
}

void TLabel::SetCaption(const AnsiString& caption)
{
    NativeWidget<QLabel>(*this).setText(ToQString(caption));
}

// Keeps focusControl_ and the widget's buddy in step; null clears both.
void TLabel::SetFocusControl(TControl* control)
{
    focusControl_ = control;
    // The toolkit's label names its buddy to assistive technologies, as the
    // relations labelled-by and label-for.
    NativeWidget<QLabel>(*this).setBuddy(control != nullptr ? control->native().widget.data() : nullptr);
}

TAlignment TLabel::Alignment() const
{
    // The mask drops the vertical flag that is stored in the same value.
    const Qt::Alignment horizontal = NativeWidget<QLabel>(*this).alignment() & Qt::AlignHorizontal_Mask;
    if (horizontal & Qt::AlignRight)
        return TAlignment::taRightJustify;
    if (horizontal & Qt::AlignHCenter)
        return TAlignment::taCenter;
    // Whatever is neither right nor centred counts as left.
    return TAlignment::taLeftJustify;
}

void TLabel::SetAlignment(TAlignment alignment)
{
    Qt::Alignment horizontal = Qt::AlignLeft;
    if (alignment == TAlignment::taRightJustify)
        horizontal = Qt::AlignRight;
    else if (alignment == TAlignment::taCenter)
        horizontal = Qt::AlignHCenter;
    // The toolkit replaces both directions at once, so the vertical part is passed again with each
    // change.
    NativeWidget<QLabel>(*this).setAlignment(horizontal | kVerticalAlignment);
}
