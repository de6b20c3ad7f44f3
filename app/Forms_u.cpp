/*
 * Makes the six secondary forms, each given Main in its constructor, gathers them in one TForms
 * and hands the set to Main in one SetForms call.
 */
#include "Forms_u.h"

#include "About_f.h"
#include "Best_f.h"
#include "Finish_f.h"
#include "Preview_f.h"
#include "PuzzleSize_f.h"
#include "Scores_f.h"

void CreateForms(TfmMain *Main) {
    TForms Forms;
    Forms.Preview = new TfmPreview(Main);
    Forms.PuzzleSize = new TfmPuzzleSize(Main);
    Forms.Finish = new TfmFinish(Main);
    Forms.About = new TfmAbout(Main);
    Forms.Scores = new TfmScores(Main);
    Forms.Best = new TfmBest(Main);
    Main->SetForms(Forms);
}
