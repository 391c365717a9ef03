#include "slicing/RightTools/RightTools.h"

#include <gtest/gtest.h>

namespace {

// Workspaces built by these tests never fetch the maker's printer list.
class OfflineJobPanel : public ::testing::Environment
{
public:
    void SetUp() override { RightTools::setConfigDownloadUrl(QString()); }
};

const auto* const g_offline = ::testing::AddGlobalTestEnvironment(new OfflineJobPanel);

}  // namespace
