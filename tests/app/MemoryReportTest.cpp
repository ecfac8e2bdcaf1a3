/*
 * Compares the memory figures with their sources and counts the log lines written as screens
 * change. Reports depend on the verbose flag and appear only some frames after a screen is opened,
 * so the tests step frames and then search the harness's log.
 */
#include <string>

#include "AppFixture.h"
#include "app/MemoryReport.h"
#include "app/ScreenScene.h"
#include "engine/base/Log.h"
#include "engine/resource/TextureCache.h"
#include "engine/scene/Layer.h"

namespace {

class MemoryReportTest : public AppFixture {
protected:
    // The verbose flag is global and would outlast this fixture, so it is cleared before the next
    // test can inherit it.
    void TearDown() override {
        engine::logbuffer::setVerbose(false);
        AppFixture::TearDown();
    }
    int reports() const {
        int n = 0;
        // Each match adds 1, as a bool converts to 0 or 1.
        for (const auto& line : h.logLines()) n += line.starts_with("memory on ");
        return n;
    }
};

TEST_F(MemoryReportTest, TheFiguresAreTheCachesPixelsAndTheKernelsCounts) {
    const quill::MemoryFigures figures = quill::currentMemory();
    EXPECT_EQ(figures.textureBytes, engine::TextureCache::getInstance()->getLiveTextureBytes());
    EXPECT_GT(figures.nowKb, 0);
    EXPECT_GE(figures.peakKb, figures.nowKb);
}

TEST_F(MemoryReportTest, InVerboseModeEachScreenChangeIsReportedOnceWhenTheScreenRuns) {
    quill::Navigation::open(quill::screen::kAbout);
    h.step(4);
    EXPECT_EQ(reports(), 0) << "quiet unless verbose";

    engine::logbuffer::setVerbose(true);
    quill::Navigation::open(quill::screen::kAbout);  // its factory and the navigation both ask
    // Two frames are still too early; the third brings the report. The five after it check that
    // two requests for one screen give a single line.
    h.step(2);
    EXPECT_EQ(reports(), 0);
    h.step();
    ASSERT_EQ(reports(), 1);
    EXPECT_TRUE(h.logContains("memory on " + std::string(quill::screen::kAbout) + ": textures "));
    h.step(5);
    EXPECT_EQ(reports(), 1);

    // By the name it was opened by, whatever its scene is called.
    quill::Navigation::addFactory(quill::screen::kLevelMap,
                                  [] { return quill::sceneOf<engine::Layer>(); });
    quill::Navigation::open(quill::screen::kLevelMap);
    h.step(3);
    EXPECT_TRUE(h.logContains("memory on " + std::string(quill::screen::kLevelMap) + ": "));
}

}  // namespace
