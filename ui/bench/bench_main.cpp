// How long the main window takes from a paste into the source box, and from
// one more typed character, to the result standing painted in the result box,
// in every mode: with the program's own text boxes, and for comparison with
// the system's edit controls (up to the first size where they pass a minute).
// Then how long a mouse move over a box and a caret move take to refresh the
// status counts. Every figure of the program's boxes is a median of several
// runs, split into the boxes' own work and the program's.
// Prints figures; sizes in KiB as arguments, --no-system to skip the comparison.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "ui/bench/bench_figures.h"
#include "ui/main_window.h"
#include "ui/toolkit/application.h"
#include "ui/toolkit/window.h"

namespace {

using namespace morvane::ui;
using namespace morvane::ui::bench;

constexpr int kSystemEditLimitSeconds = 60;

void PrintRow(int kib, const char* mode, const Figures& f) {
    std::printf("%6d KiB  %-28s %10.1f %10.1f %10.1f   %10.1f %10.1f %10.1f\n", kib, mode, f.paste.total,
                f.paste.boxes, f.paste.total - f.paste.boxes, f.typed.total, f.typed.boxes,
                f.typed.total - f.typed.boxes);
    std::fflush(stdout);
}

void PrintHeader(const char* title) {
    std::printf("\n%s\n%-10s  %-28s %10s %10s %10s   %10s %10s %10s\n", title, "source", "mode", "paste ms", "boxes",
                "program", "type ms", "boxes", "program");
}

void PrintCountRow(int kib, const char* mode, const Figures& f) {
    std::printf("%6d KiB  %-28s", kib, mode);
    for (const Timing& t : {f.pointedSource, f.pointedResult, f.caretStep, f.caretJump}) {
        char cell[32];
        std::snprintf(cell, sizeof cell, "%.2f (%.2f)", t.total, t.boxes);
        std::printf(" %16s", cell);
    }
    std::printf("\n");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--system-edit") == 0) {
        return RunSystemEditMeasurement(std::atoi(argv[2]), std::atoi(argv[3]));
    }
    std::vector<int> sizes;
    bool compare = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-system") == 0) {
            compare = false;
        } else {
            sizes.push_back(std::atoi(argv[i]));
        }
    }
    if (sizes.empty()) sizes = {1, 64, 256, 1024, 10240};

    InitialiseToolkit();
    Window* window = OpenWindow(MainWindowTable());
    if (!window) return 1;
    PrintHeader("The program's text boxes (paste, then one typed character; the boxes' share and the program's)");
    std::vector<std::pair<int, std::vector<Figures>>> all;
    for (int kib : sizes) {
        all.push_back({kib, {}});
        for (const BenchMode& mode : kBenchModes) {
            const Figures figures = MeasureTextBoxes(*window, mode, SourceOfSize(mode.source, std::size_t(kib) * 1024));
            PrintRow(kib, mode.label, figures);
            if (!figures.resultShown) std::printf("  (no result)\n");
            all.back().second.push_back(figures);
        }
    }
    std::printf("\nThe status counts, ms (of which the boxes): a mouse move over the source box and over the result\n"
                "box with nothing changed since the last count; the caret moved one character left in the source,\n"
                "and from the start of a freshly written source to its middle (a walk over half the text)\n");
    std::printf("%-10s  %-28s %16s %16s %16s %16s\n", "source", "mode", "over source", "over result", "caret step",
                "caret to middle");
    for (const auto& [kib, figures] : all) {
        for (std::size_t i = 0; i < figures.size(); ++i) PrintCountRow(kib, kBenchModes[i].label, figures[i]);
    }
    const std::vector<Figures>& largest = all.back().second;
    std::printf("\nMemory held at %d KiB, in bytes per character held (undo history apart):\n", sizes.back());
    for (std::size_t i = 0; i < largest.size(); ++i) {
        const Figures& f = largest[i];
        std::printf("  %-28s source box %.2f (%zu units), result box %.2f (%zu units)\n", kBenchModes[i].label,
                    f.sourceUnits ? double(f.sourceBytes) / double(f.sourceUnits) : 0.0, f.sourceUnits,
                    f.resultUnits ? double(f.resultBytes) / double(f.resultUnits) : 0.0, f.resultUnits);
    }
    DestroyWindow(window->hwnd());
    if (!compare) return 0;

    PrintHeader("The system's edit controls, the same way, one run each (each run ends after a minute)");
    bool modeDone[6] = {};
    for (int kib : sizes) {
        for (int m = 0; m < 6; ++m) {
            if (modeDone[m]) continue;
            Figures figures;
            if (MeasureSystemEdits(m, kib, kSystemEditLimitSeconds, figures)) {
                PrintRow(kib, kBenchModes[m].label, figures);
            } else {
                std::printf("%6d KiB  %-28s more than %d s\n", kib, kBenchModes[m].label, kSystemEditLimitSeconds);
                modeDone[m] = true;
            }
        }
    }
    return 0;
}
