// layering: checks every module's includes against the module table CMake writes from the targets' links.
//
//   layering TABLE              one line per include or link that crosses the table; exit 1 if there is any
//   layering TABLE --describe   the table as Markdown: each module's links and what it may include
//
// The table is build/layering/modules.txt; ctest runs the check as layering.modules.
#include <cstring>
#include <iostream>
#include <string>

#include "tools/layering/LayeringCheck.h"

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3 || (argc == 3 && std::strcmp(argv[2], "--describe") != 0)) {
        std::cerr << "usage: layering TABLE [--describe]\n";
        return 2;
    }
    layering::ModuleTable table;
    std::string error;
    if (!table.Read(argv[1], error)) {
        std::cerr << "layering: " << error << "\n";
        return 2;
    }
    if (argc == 3) {
        std::cout << layering::Describe(table);
        return 0;
    }
    layering::Report report = layering::Check(table);
    for (const layering::Problem& p : report.problems) std::cout << p.where << ": " << p.what << "\n";
    std::cerr << "layering: " << table.modules.size() << " modules, " << report.files << " files, "
              << (report.problems.empty()
                      ? "every include within the module table"
                      : std::to_string(report.problems.size()) + " crossing the module table " + argv[1])
              << "\n";
    return report.problems.empty() ? 0 : 1;
}
