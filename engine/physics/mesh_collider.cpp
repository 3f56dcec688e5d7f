/*
 * Builds Bullet shapes from vertices and triangle indices: a triangle mesh, or a convex hull when
 * the collider is marked convex or the caller asks for one. The setters store their data and call
 * shape_changed(), and shape_params() boils the state down to a few numbers that can be compared.
 * make_shape() runs valid() first and returns null for unusable data, so bad indices do not reach
 * Bullet.
 */
#include "engine/physics/mesh_collider.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/physics_internal.h"

#include <LinearMath/btConvexHullComputer.h>

namespace engine {

namespace {

// Bullet's triangle shape reads its triangles from arrays it does not own; this one carries them.
struct MeshData {
    // `array` keeps raw pointers into these two vectors, so they must not grow once it is filled.
    // Moving the struct is fine, because a moved vector keeps its buffer.
    std::vector<float> points;
    std::vector<int> indices;
    std::unique_ptr<btTriangleIndexVertexArray> array;
};

// MeshData must stay the first base: it is built before the Bullet shape, whose constructor reads
// the array to build its tree, and destroyed after it.
struct OwnedMeshShape : private MeshData, public btBvhTriangleMeshShape {
    explicit OwnedMeshShape(MeshData data)
        : MeshData(std::move(data)), btBvhTriangleMeshShape(MeshData::array.get(), true) {}
};

}  // namespace

void MeshCollider::set_mesh(std::vector<Vec3> vertices, std::vector<int32_t> triangles) {
    vertices_ = std::move(vertices);
    triangles_ = std::move(triangles);
    // Two meshes can have the same number of vertices and triangles; the counter is what makes
    // shape_params() differ between them.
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
        // With 4 vertices the indices 0 to 3 pass, while 4 and -1 are reported. Checking stops at
        // the first fault.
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
    // An empty mesh gives no shape either, but without an error. The scale is baked into the
    // points below, so a new scale needs a new shape.
    if (!valid() || triangles_.empty()) return nullptr;
    if (convex || convex_) {
        // Bullet rounds a hull off by its margin on the outside; shrink it by as much first so
        // that it keeps its size.
        std::vector<float> points;
        points.reserve(triangles_.size() * 3);
        // Goes through the indices, so vertices that no triangle uses do not widen the hull.
        // Shared ones repeat, which does not change it.
        for (int32_t index : triangles_) {
            const Vec3 p = vertices_[index] * scale;
            points.insert(points.end(), {p.x, p.y, p.z});
        }
        btConvexHullComputer computer;
        const btScalar margin = 0.04f;
        // Returns how far the hull was really shrunk, which can be less than the margin asked for.
        // The hull's margin is set from this result so that the two cancel out.
        const btScalar shrunk = computer.compute(points.data(), 3 * sizeof(float),
                                                 static_cast<int>(points.size() / 3), margin, margin * 0.5f);
        auto hull = std::make_unique<btConvexHullShape>();
        if (computer.vertices.size() > 0) {
            for (int i = 0; i < computer.vertices.size(); ++i) hull->addPoint(computer.vertices[i], false);
            hull->setMargin(std::max(shrunk, btScalar(0.001f)));
        } else {
            // Flat or degenerate: the points as they are, with the thinnest margin.
            for (size_t i = 0; i < points.size(); i += 3) {
                hull->addPoint(btVector3(points[i], points[i + 1], points[i + 2]), false);
            }
            hull->setMargin(0.001f);
        }
        // The points were added without updating the bounds each time, so they are worked out once
        // here.
        hull->recalcLocalAabb();
        return hull;
    }
    MeshData data;
    data.points.reserve(vertices_.size() * 3);
    for (const Vec3& v : vertices_) {
        Vec3 p = v * scale;
        data.points.insert(data.points.end(), {p.x, p.y, p.z});
    }
    // `part` takes plain pointers to both buffers, so they have to be complete before it is filled
    // in.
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
