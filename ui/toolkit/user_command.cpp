#include "ui/toolkit/user_command.h"

namespace morvane::ui {
namespace {

bool active = false;  // one user-interface thread

}  // namespace

UserCommandScope::UserCommandScope(bool userCommand) : outer_(active) { active = userCommand; }
UserCommandScope::~UserCommandScope() { active = outer_; }
bool UserCommandScope::Active() { return active; }

}  // namespace morvane::ui
