#include "ui/app/StandardBox.h"

#include "platform/printing/Printer.h"

namespace ui {

namespace {
namespace pp = platform::printing;
static_assert(core::StandardBox::Ok == pp::kAnswerOk && core::StandardBox::Yes == pp::kAnswerYes && core::StandardBox::No == pp::kAnswerNo);

pp::MessageRequest::Icon IconOf(int style) {
    using S = core::StandardBox::Style;
    switch (style & 0x70) {
    case S::Critical: return pp::MessageRequest::Icon::Critical;
    case S::Question: return pp::MessageRequest::Icon::Question;
    case S::Exclamation: return pp::MessageRequest::Icon::Exclamation;
    case S::Information: return pp::MessageRequest::Icon::Information;
    default: return pp::MessageRequest::Icon::None;
    }
}
}  // namespace

int AskStandard(QWidget* owner, int style, const QString& title, const QString& text) {
    return pp::ShowStandardMessage({IconOf(style), title, text, (style & 7) == core::StandardBox::YesNo, owner});
}

}  // namespace ui
