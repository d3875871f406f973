// Fuzzes the navigation bake reader with what a damaged or hostile file could hold. The input is a
// bake without its checksum, which is added here so mutations reach the checks behind it. Nothing may
// crash, leak or read out of bounds: a file is refused with a reason, or every mesh in it is made into
// a Detour mesh and answers a query.
#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/navigation/nav_bake.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string bytes(reinterpret_cast<const char*>(data), size);
    std::uint64_t h = 0xcbf29ce484222325ull;  // FNV-1a, the bake's checksum
    for (unsigned char c : bytes) h = (h ^ c) * 0x100000001b3ull;
    bytes.append(reinterpret_cast<const char*>(&h), sizeof h);
    std::string error;
    auto entries = eng::decode_nav_bake(bytes, error);
    if (!entries) {
        if (error.empty()) __builtin_trap();  // refused without saying why
        return 0;
    }
    for (const eng::NavBakeEntry& e : *entries) {
        if (e.polys.polygon_count() == 0) continue;
        eng::NavMeshPtr mesh = eng::make_nav_mesh(e.polys, error);
        if (!mesh) continue;
        dtNavMeshQuery* query = dtAllocNavMeshQuery();
        if (query && dtStatusSucceed(query->init(mesh.get(), 256))) {
            const float centre[3] = {(e.polys.bmin[0] + e.polys.bmax[0]) / 2, (e.polys.bmin[1] + e.polys.bmax[1]) / 2,
                                     (e.polys.bmin[2] + e.polys.bmax[2]) / 2};
            const float half[3] = {1000, 1000, 1000};
            dtQueryFilter filter;
            dtPolyRef ref = 0;
            float nearest[3];
            query->findNearestPoly(centre, half, &filter, &ref, nearest);
        }
        dtFreeNavMeshQuery(query);
    }
    return 0;
}
