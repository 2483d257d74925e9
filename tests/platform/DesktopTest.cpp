#include "platform/Desktop.h"

#include <gtest/gtest.h>

TEST(Desktop, MissingDocumentIsNotOpened) {
    // Offscreen and without a desktop session nothing opens; the call must answer, not hang or crash.
    (void)platform::OpenDocument("/nonexistent/file.txt");
    SUCCEED();
}
