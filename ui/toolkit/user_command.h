// Whether the program's writes to an edit box can be undone by the user.
// A command the user clicks (a button, a check box) rewrites a box for the
// user, and Ctrl+Z there brings the old text back. A write derived from
// another change (the live result, the scratch box) is a fresh text and
// starts a new history.
#pragma once

namespace morvane::ui {

class UserCommandScope {
public:
    explicit UserCommandScope(bool userCommand);
    ~UserCommandScope();
    UserCommandScope(const UserCommandScope&) = delete;
    UserCommandScope& operator=(const UserCommandScope&) = delete;

    // True inside the innermost scope of a user's command.
    static bool Active();

private:
    bool outer_;
};

}  // namespace morvane::ui
