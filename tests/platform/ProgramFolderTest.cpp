// The program's folder is made where it is missing, and a folder that cannot
// be made says why.
#include <gtest/gtest.h>

#include "tests/support/QtPrinting.h"

#include <QDir>

#include "platform/ProgramFolder.h"
#include "tests/support/TempFolder.h"

namespace {

TEST(ProgramFolder, MakesAMissingFolderAndSaysWhyOneCannotBeMade) {
    const TempFolder folder;
    EXPECT_EQ(programfolder::make(folder.path()), QString());
    EXPECT_EQ(programfolder::make(folder.file("data/Feedlark")), QString());
    EXPECT_TRUE(QDir(folder.file("data/Feedlark")).exists());

    folder.write("file", "in the way");
    EXPECT_FALSE(programfolder::make(folder.file("file/Feedlark")).isEmpty());
    EXPECT_FALSE(programfolder::make(folder.file("file")).isEmpty());
}

}  // namespace
