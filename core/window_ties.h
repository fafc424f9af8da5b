// The conversion core's only link to the windows, injected by the caller.
#pragma once

namespace morvane {

class WindowTies {
public:
    virtual ~WindowTies() = default;
    // Handles queued window messages. Returns false when the caller no longer
    // wants the running conversion's result, so it may stop early.
    virtual bool ProcessPendingEvents() = 0;
};

// Ties for use without windows: never interrupted.
class DetachedTies final : public WindowTies {
public:
    bool ProcessPendingEvents() override { ++pumps; return true; }

    long pumps = 0;
};

}  // namespace morvane
