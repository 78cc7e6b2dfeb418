#pragma once

#include "app/selftest/logic_self_test.h"

// The groups of the logic self-check, each a fixed table of inputs and expected results.
namespace LogicChecks {

void quickAdd(LogicSelfTest::Run &run);
void noteText(LogicSelfTest::Run &run);
// Whether the recogniser began a new sentence or refined the old one.
void speechRestart(LogicSelfTest::Run &run);
void spokenCapture(LogicSelfTest::Run &run);
// The times of day, the reminder sentences and the answer after a task added by voice.
void spokenSentences(LogicSelfTest::Run &run);
// The diet plan, the daily workout task and the week's workouts, on a store of its own.
void dietPlan(LogicSelfTest::Run &run);
void titleOrder(LogicSelfTest::Run &run);
void sampleData(LogicSelfTest::Run &run);
void repeatRules(LogicSelfTest::Run &run);
void tables(LogicSelfTest::Run &run);
void markdownEditing(LogicSelfTest::Run &run);
// File names, the front matter of a note and the task list as markdown.
void exportFormats(LogicSelfTest::Run &run);
// Shape snapping of seeded hand-drawn samples.
void shapes(LogicSelfTest::Run &run);
// Thin strokes through the ink text, both ways, and the thinning of a pen stroke.
void ink(LogicSelfTest::Run &run);
// A long note and handwriting as PDF, and handwriting as PNG.
void pdfExport(LogicSelfTest::Run &run);
// The backup zip of the demo data, on a store of its own.
void backupArchive(LogicSelfTest::Run &run);

} // namespace LogicChecks
