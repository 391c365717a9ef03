// The built-in resources are compiled into this library; this unit only gives
// the library an object file of its own.
namespace kestova_resources_anchor {
int anchor = 0;
}
