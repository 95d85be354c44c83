#include "u_const.h"
#include "u_form_main.h"
#include "u_startup.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    InitializeModule();
    InitializeApplication();
    TFormMain form;
    // A start-up that found nothing to load ends here, before the event loop would show the window.
    if (form.LoadFailed())
        return 0;
    form.show();
    return QApplication::exec();
}
