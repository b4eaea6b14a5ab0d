// Packages as a download delivers them: any bytes, opened as a zip.
#include "support/FuzzCheck.h"
#include "support/PackageChecks.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    sl::fuzz::quietLogs();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    sl::fuzz::checkPackage({data, data + size});
    return 0;
}
