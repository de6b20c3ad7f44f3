#include "SecondaryWindows.h"

#include "AboutDialog.h"
#include "BestScoresWindow.h"
#include "GridSizeDialog.h"
#include "NewBestDialog.h"
#include "SolvedDialog.h"
#include "ThumbnailWindow.h"

void createSecondaryWindows(MainWindow *main) {
    SecondaryWindows windows;
    windows.thumbnail = new ThumbnailWindow(main);
    windows.gridSize = new GridSizeDialog(main);
    windows.solved = new SolvedDialog(main);
    windows.about = new AboutDialog(main);
    windows.bestScores = new BestScoresWindow(main);
    windows.newBest = new NewBestDialog(main);
    main->setSecondaryWindows(windows);
}
