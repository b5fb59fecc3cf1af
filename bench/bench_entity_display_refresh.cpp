// Changing and closing drawn lines on the command thread, and the redraw of
// the entities waiting for display at the next display update of the control.

#include <benchmark/benchmark.h>

#include <thread>
#include <vector>

#include "KcDbBlockTableRecord.h"
#include "KcDbDatabase.h"
#include "KcDbLine.h"
#include "KcDbObjectPointer.h"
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

// Arg 0 times the changes on the command thread, arg 1 the next update.
void BM_CommandThreadChangesThenNextUpdate(benchmark::State& state)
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
            KyDraw::UpdateDisplay(control, true);
            if (timeChanges)
                state.ResumeTiming();
        }
        state.SetItemsProcessed(state.iterations() * kLines);
        KyDraw::FreeKyDraw(control);
    }
    KyDraw::UnInitKyDraw();
}
BENCHMARK(BM_CommandThreadChangesThenNextUpdate)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace
