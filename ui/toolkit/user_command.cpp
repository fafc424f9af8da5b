/*
 * Each scope sets the innermost command number, a fresh one for a user's command or 0 otherwise,
 * and restores the outer number when it ends.
 */
#include "ui/toolkit/user_command.h"

namespace morvane::ui {
namespace {

// One user-interface thread.
std::uint64_t current = 0;
std::uint64_t lastNumber = 0;

}  // namespace

UserCommandScope::UserCommandScope(bool userCommand) : outer_(current) { current = userCommand ? ++lastNumber : 0; }
UserCommandScope::~UserCommandScope() { current = outer_; }
std::uint64_t UserCommandScope::Current() { return current; }

}  // namespace morvane::ui
