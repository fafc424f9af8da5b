/*
 * Each conversion takes a new serial and the source box's change count at its start, and is
 * outdated once either moves on or the window closes.
 */
#include "ui/conversion_ties.h"

#include "ui/toolkit/application.h"

namespace morvane::ui {
namespace {

std::uint64_t latestSerial = 0;  // of the conversion started last

}  // namespace

ConversionTies::ConversionTies(Window& window)
    : window_(window), sourceChanges_(window["编辑框1"].changeCount()), serial_(++latestSerial) {}

bool ConversionTies::Outdated() const {
    return !window_.isOpen() || serial_ != latestSerial || window_["编辑框1"].changeCount() != sourceChanges_;
}

bool ConversionTies::ProcessPendingEvents() {
    if (Outdated()) return false;
    ui::ProcessPendingEvents();
    // Checked again, since the events just handled may have outdated it.
    return !Outdated();
}

}  // namespace morvane::ui
