// Changing and closing drawn lines on the command thread, and the redraw of
// them by the application hooks' task while the command thread waits.

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>
#include <vector>

#include "CCmdRunDirector.h"
#include "COcxDoc.h"
#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
#include "KyArxAppFunction.h"
#include "KyBenchWindow.h"
#include "KyDraw.h"
#include "KyOcxObject.h"
#include "KyThreadLocal.h"

namespace
{
constexpr int kLines = 10000;

// Changes the colour of every line on a command thread of its own.
void changeOnCommandThread(const std::vector<KcDbObjectId>& lines, int colour)
{
    std::thread command([&] {
        KyThreadLocal::setCommandThread(true);
        for (const KcDbObjectId& id : lines) {
            KcDbObjectPointer<KcDbEntity> line(id, KcDb::kForWrite);
            line.m_pObject->setColorIndex(uint16_t(colour));
        }
    });
    command.join();
}

// Runs the hooks' task for `doc` on a command thread of its own while this
// thread, the OpenGL thread, serves the ticks.
void runMainThreadTask(KyDocArx* doc)
{
    KyArxAppMainThreadTask* task = KyArxAppFunction::getInstance()->getMainThreadTask();
    std::atomic<bool> done{false};
    std::thread command([&] {
        KyThreadLocal::setCommandThread(true);
        task->callMainThreadTask(doc);
        done = true;
    });
    CCmdRunDirector* runner = CCmdRunDirector::getInstance(true);
    while (!done)
        runner->callUiThreadTimerFuntion();
    command.join();
}

// Arg 0 times the changes on the command thread, arg 1 the task that draws
// them.
void BM_CommandThreadChangesThenMainThreadTask(benchmark::State& state)
{
    KyDraw::InitKyDraw(nullptr);
    {
        KyBenchWindow window(800, 600, "entity display refresh");
        KyOcxObject* control =
            window.ready() ? KyDraw::CreateKyDraw(800, 600, "", window.parentWindow(), false, 0, 0, nullptr) : nullptr;
        if (!control || !control->hasWindow()) {
            state.SkipWithError(window.error().empty() ? "no control window" : window.error().c_str());
            KyDraw::UnInitKyDraw();
            return;
        }
        std::vector<KcDbObjectId> lines;
        {
            KcDbObjectPointer<KcDbBlockTableRecord> space(control->getDatabase()->currentSpaceId(), KcDb::kForWrite);
            for (int i = 0; i < kLines; ++i) {
                auto* line = new KcDbLine(KcGePoint3d(i % 100, i / 100, 0), KcGePoint3d(i % 100 + 0.5, i / 100, 0));
                KcDbObjectId id;
                space.m_pObject->appendAcDbEntity(id, line);
                line->close();
                lines.push_back(id);
            }
        }
        KyDraw::UpdateDisplay(control, true);
        const bool timeChanges = state.range(0) == 0;
        int colour = 1;
        for (auto _ : state) {
            colour = colour % 6 + 1;
            if (!timeChanges)
                state.PauseTiming();
            changeOnCommandThread(lines, colour);
            if (timeChanges)
                state.PauseTiming();
            else
                state.ResumeTiming();
            runMainThreadTask(control->GetDoc());
            if (timeChanges)
                state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * kLines);
        KyDraw::FreeKyDraw(control);
    }
    KyDraw::UnInitKyDraw();
}
BENCHMARK(BM_CommandThreadChangesThenMainThreadTask)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
