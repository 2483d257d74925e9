#pragma once
// Tests answer the desktop's own message box through its one provider: `answer` gets the box's title
// and text and gives back the code of the button pressed (1 "OK", 6 "Sì", 7 "No"). Without one, no
// test waits on the box: a notice is taken as read, a question answered "No".
#include <QString>
#include <functional>

#include "platform/printing/Printer.h"

namespace test {

inline void AnswerStandardBoxes(std::function<int(const QString& title, const QString& text)> answer = {}) {
    namespace pp = platform::printing;
    if (!answer) {
        pp::SetStandardBoxProvider([](const pp::MessageRequest& request, QMessageBox&) { return request.yesNo ? pp::kAnswerNo : pp::kAnswerOk; });
        return;
    }
    pp::SetStandardBoxProvider([answer = std::move(answer)](const pp::MessageRequest& request, QMessageBox&) { return answer(request.title, request.text); });
}

}  // namespace test
