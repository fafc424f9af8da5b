// Whether the program's writes to an edit box can be undone by the user.
// A command the user clicks (a button, a check box) rewrites a box for the
// user, and Ctrl+Z there brings the old text back. A write derived from
// another change (the live result, the scratch box) is a fresh text and
// starts a new history.
#pragma once

#include <cstdint>

namespace morvane::ui {

class UserCommandScope {
public:
    explicit UserCommandScope(bool userCommand);
    ~UserCommandScope();
    UserCommandScope(const UserCommandScope&) = delete;
    UserCommandScope& operator=(const UserCommandScope&) = delete;

    // The command whose handler runs innermost, numbered from 1; 0 when the
    // innermost handler is not a user's command.
    static std::uint64_t Current();

private:
    std::uint64_t outer_;
};

}  // namespace morvane::ui
