// The resource objects are linked into every executable through this object
// library; this file only gives the library a source of its own.
namespace sra { int resourcesAnchor = 0; }
