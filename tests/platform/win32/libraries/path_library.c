/* A library that lies only on the QL_LIBRARY_PATH search path. */
int PathLibraryMarker(void)
{
    return 7;
}
