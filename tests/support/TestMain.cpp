// Keeps the support library non-empty; fixtures live beside it.
namespace velmora::test {
int supportLibraryAnchor = 0;
}
