#include "engine/physics/mesh_collider.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

namespace engine {

namespace {

// Bullet's triangle shape reads its triangles from arrays it does not own; this one carries them.
struct MeshData {
    std::vector<float> points;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

struct OwnedMeshShape : private MeshData, public btBvhTriangleMeshShape {
    explicit OwnedMeshShape(MeshData data)
        : MeshData(std::move(data)), btBvhTriangleMeshShape(MeshData::array.get(), true) {}
};

}  // namespace

void MeshCollider::set_mesh(std::vector<Vec3> vertices, std::vector<int32_t> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    ++revision_;
    shape_changed();
}

void MeshCollider::set_convex(bool convex) {
    convex_ = convex;
    shape_changed();
}

Collider::ShapeParams MeshCollider::shape_params() const {
    return {static_cast<float>(vertices_.size()), static_cast<float>(triangles_.size()),
            static_cast<float>(revision_), convex_ ? 1.0f : 0.0f};
}

bool MeshCollider::valid() const {
    if (triangles_.size() % 3 != 0) {
        log::error(describe() + ": field 'triangles' holds " + std::to_string(triangles_.size()) +
                   " indices, not a multiple of 3; the collider has no shape");
        return false;
    }
    for (size_t i = 0; i < triangles_.size(); ++i) {
        if (triangles_[i] < 0 || static_cast<size_t>(triangles_[i]) >= vertices_.size()) {
            log::error(describe() + ": field 'triangles' index " + std::to_string(i) + " is " +
                       std::to_string(triangles_[i]) + ", outside the " + std::to_string(vertices_.size()) +
                       " vertices; the collider has no shape");
            return false;
        }
    }
    for (size_t i = 0; i < vertices_.size(); ++i) {
        const Vec3& v = vertices_[i];
        if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.z)) {
            log::error(describe() + ": field 'vertices' entry " + std::to_string(i) +
                       " is not a number; the collider has no shape");
            return false;
        }
    }
    return true;
}

std::unique_ptr<btCollisionShape> MeshCollider::make_shape(const Vec3& scale, bool convex) const {
    if (!valid() || triangles_.empty()) return nullptr;
    if (convex || convex_) {
        auto hull = std::make_unique<btConvexHullShape>();
        for (int32_t index : triangles_) hull->addPoint(physics_detail::to_bt(vertices_[index] * scale), false);
        hull->recalcLocalAabb();
        hull->optimizeConvexHull();
        return hull;
    }
    MeshData data;
    data.points.reserve(vertices_.size() * 3);
    for (const Vec3& v : vertices_) {
        Vec3 p = v * scale;
        data.points.insert(data.points.end(), {p.x, p.y, p.z});
    }
    data.indices.assign(triangles_.begin(), triangles_.end());
    btIndexedMesh part;
    part.m_numTriangles = static_cast<int>(data.indices.size() / 3);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(data.indices.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = static_cast<int>(vertices_.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(data.points.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    data.array = std::make_unique<btTriangleIndexVertexArray>();
    data.array->addIndexedMesh(part, PHY_INTEGER);
    return std::make_unique<OwnedMeshShape>(std::move(data));
}

void MeshCollider::reflect(TypeBuilder<MeshCollider>& t) {
    t.base<Collider>()
        .field("vertices", &MeshCollider::vertices_)
        .field("triangles", &MeshCollider::triangles_)
        .field("convex", &MeshCollider::convex_);
}

}  // namespace engine
