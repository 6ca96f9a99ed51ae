#pragma once
// A configuration's answer as its listener hears it. Each protocol's listener
// tells it through answerWith, with the answer as its data; the set waits
// until it is answered.

#include "platform/display/wayland/OutputClient.h"

namespace display::wayland {

struct ConfigurationAnswer {
    bool answered = false;
    OutputClient::Answer answer = OutputClient::Answer::NoAnswer;
};

inline void answerWith(void* data, OutputClient::Answer answer)
{
    auto& state = *static_cast<ConfigurationAnswer*>(data);
    state.answered = true;
    state.answer = answer;
}

} // namespace display::wayland
