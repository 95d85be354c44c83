// The yardstick of the start-up measure: a process that shows a bare window of the main window's
// size and ends at its first painted frame.
#include "first_paint_probe.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(1550, 850);
    TFirstPaintProbe probe(window);
    window.show();
    return QApplication::exec();
}
