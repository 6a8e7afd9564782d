// A View that only counts the lines a search reports: the bare search,
// without any display behind it.
#pragma once

#include "solver.h"

#include <cstdint>
#include <string>

class CountingView final : public vexlo::View {
public:
    void addSolution(std::string) override { ++added; }
    void clearSolutions() override { added = 0; }
    void setNearest(std::uint64_t, std::uint64_t) override { }
    std::uint64_t added { 0 };
};
