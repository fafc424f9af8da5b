// The rows a list view shows, asked for cell by cell as the list draws them
// (a virtual list). No Windows header: row models stay portable and are
// tested on Linux like the text box.
#pragma once

#include <cstddef>
#include <string>

namespace morvane::ui {

class RowSource {
public:
    virtual ~RowSource() = default;
    virtual std::size_t rowCount() const = 0;
    // The text of one cell, in UTF-8; empty for a row or column it lacks.
    virtual std::string cell(std::size_t row, std::size_t column) const = 0;
};

}  // namespace morvane::ui
