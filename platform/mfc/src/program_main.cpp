// The start of every program of the class library: the application
// object is the program's one global CWinApp.
#include <mfc/afxwin.h>

int main(int argc, char **argv)
{
    return AfxWinMain(argc, argv);
}
