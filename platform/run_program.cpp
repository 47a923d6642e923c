#include "platform/run_program.h"

namespace brx {

TProgramRun RunProgram(const std::string&, const std::vector<std::string>&) {
    return {};
}

std::string DescribeFailure(const std::string&, const std::vector<std::string>&,
                            const TProgramRun&) {
    return {};
}

}  // namespace brx
