// Stands in for the main window in worker tests: records the window messages posted to it.
#pragma once

#include "WindowMessages.h"

#include <QObject>
#include <vector>

namespace harvix::test {

class TMessageSink final : public QObject {
public:
    std::vector<int> Messages;
    bool event(QEvent* Event) override {
        if (const int Message = TWindowMessageEvent::MessageOf(Event)) {
            Messages.push_back(Message);
            return true;
        }
        return QObject::event(Event);
    }
};

} // namespace harvix::test
