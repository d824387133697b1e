#pragma once

#include <string>

namespace torv::interrupt_cleanup {

// While one of these lives, SIGINT, SIGTERM and SIGHUP, where they would end
// the process, first remove every name registered below and then end it as
// they would have. A signal the process ignores or handles itself is left
// alone.
class HandlersInstalled {
public:
    HandlersInstalled();
    ~HandlersInstalled();
    HandlersInstalled(const HandlersInstalled&) = delete;
    HandlersInstalled& operator=(const HandlersInstalled&) = delete;
};

// Registers a name in a folder (by its descriptor) for removal on such a
// signal. Returns a slot for Unregister, or -1 when every slot is taken.
int RegisterForRemoval(int folderFd, const std::string& name);
void Unregister(int slot);

// While one of these lives, such a signal waits: a set being put in place
// is completed or undone first, so that neither a mixed set nor a temporary
// remains. The signal then takes effect when the last one goes.
class SignalsDeferred {
public:
    SignalsDeferred();
    ~SignalsDeferred();
    SignalsDeferred(const SignalsDeferred&) = delete;
    SignalsDeferred& operator=(const SignalsDeferred&) = delete;
};

}  // namespace torv::interrupt_cleanup
