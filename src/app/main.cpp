#include "platform/core/Log.h"

int main() {
    sl::logInfo("storyloom starting");
    return 0;
}
