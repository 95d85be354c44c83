// The application's start as the executable runs it, ending at the main window's first painted
// frame: plixmode_startup_probe_app <folder holding the v-drive> <folder of the application>.
#include "first_paint_probe.h"
#include "u_const.h"
#include "u_form_main.h"
#include "u_startup.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (argc != 3)
        return 2;
    InitializeModule(argv[2], {argv[1]});
    InitializeApplication();
    TFormMain form;
    if (form.LoadFailed())
        return 3;
    TFirstPaintProbe probe(form);
    form.show();
    return QApplication::exec();
}
