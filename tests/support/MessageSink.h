// Stands in for the main window in worker tests: records the window messages posted to it and
// the details they carry.
#pragma once

#include "WindowMessages.h"

#include <QObject>
#include <QString>
#include <vector>

namespace harvix::test {

class TMessageSink final : public QObject {
public:
    std::vector<int> Messages;
    std::vector<QString> Details; // one for each message, empty when it carried none
    bool event(QEvent* Event) override {
        if (const int Message = platform::TWindowMessageEvent::MessageOf(Event)) {
            Messages.push_back(Message);
            Details.push_back(platform::TWindowMessageEvent::DetailOf(Event));
            return true;
        }
        return QObject::event(Event);
    }
};

} // namespace harvix::test
