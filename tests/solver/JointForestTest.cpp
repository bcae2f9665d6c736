// The slow solver's forest solve on its own: chains, branching trees and separate trees of
// random joint blocks, against a dense solve of the same system.
#include "solver/JointForest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace ZO {
namespace {

constexpr int kBody = JointForest::kBodySize;

// A joint between two bodies with `rows` random rows (a k × 6 block for each body).
struct Joint {
  int parentBody;  // the body it hangs from, or -1 for a root joint
  int childBody;
  int otherRoot;   // for a root joint, its second body (a child of the joint)
  int rows;
  std::vector<float> blockParent;
  std::vector<float> blockChild;
};

// Solves u = g + Jᵀ·μ, J·u + e = 0 densely (normal equations J·Jᵀ·μ = -(J·g + e), Gaussian
// elimination in double) for the joints' rows.
void DenseSolve(int bodies, const std::vector<Joint>& joints, const std::vector<double>& g,
                const std::vector<double>& e, std::vector<double>& u, std::vector<double>& mu) {
  std::vector<std::vector<double>> jacobian;  // one row per joint row, 6 per body
  for (const Joint& joint : joints) {
    const int first = joint.parentBody >= 0 ? joint.parentBody : joint.otherRoot;
    for (int r = 0; r < joint.rows; ++r) {
      std::vector<double> row(static_cast<size_t>(kBody) * bodies, 0.0);
      for (int k = 0; k < kBody; ++k) {
        row[first * kBody + k] = joint.blockParent[r * kBody + k];
        row[joint.childBody * kBody + k] = joint.blockChild[r * kBody + k];
      }
      jacobian.push_back(row);
    }
  }
  const int n = static_cast<int>(jacobian.size());
  std::vector<double> m(static_cast<size_t>(n) * (n + 1), 0.0);
  for (int i = 0; i < n; ++i) {
    double jg = 0.0;
    for (int k = 0; k < kBody * bodies; ++k) jg += jacobian[i][k] * g[k];
    m[i * (n + 1) + n] = -(jg + e[i]);
    for (int j = 0; j < n; ++j) {
      double dot = 0.0;
      for (int k = 0; k < kBody * bodies; ++k) dot += jacobian[i][k] * jacobian[j][k];
      m[i * (n + 1) + j] = dot;
    }
  }
  for (int col = 0; col < n; ++col) {
    int pivot = col;
    for (int r = col + 1; r < n; ++r) {
      if (std::fabs(m[r * (n + 1) + col]) > std::fabs(m[pivot * (n + 1) + col])) pivot = r;
    }
    for (int k = 0; k <= n; ++k) std::swap(m[col * (n + 1) + k], m[pivot * (n + 1) + k]);
    for (int r = 0; r < n; ++r) {
      if (r == col) continue;
      const double factor = m[r * (n + 1) + col] / m[col * (n + 1) + col];
      for (int k = col; k <= n; ++k) m[r * (n + 1) + k] -= factor * m[col * (n + 1) + k];
    }
  }
  mu.assign(n, 0.0);
  for (int i = 0; i < n; ++i) mu[i] = m[i * (n + 1) + n] / m[i * (n + 1) + i];
  u = g;
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < kBody * bodies; ++k) u[k] += jacobian[i][k] * mu[i];
  }
}

// A random forest over `bodies` bodies: each body after the first of a tree hangs by a joint
// from an earlier body of the same tree; `trees` trees, the first joint of each a root.
std::vector<Joint> RandomForest(std::mt19937& random, int bodies, int trees) {
  std::uniform_real_distribution<float> entry(-1.0f, 1.0f);
  std::uniform_int_distribution<int> rowCount(1, JointForest::kMaxSetRows);
  std::vector<Joint> joints;
  const int perTree = bodies / trees;
  for (int t = 0; t < trees; ++t) {
    const int first = t * perTree;
    for (int b = first + 1; b < first + perTree; ++b) {
      Joint joint;
      joint.rows = rowCount(random);
      const bool root = b == first + 1;
      joint.parentBody = root ? -1 : first + static_cast<int>(random() % static_cast<unsigned>(b - first));
      joint.otherRoot = root ? first : -1;
      joint.childBody = b;
      // Rows as a joint makes them: point rows along the axes at an anchor some way from each
      // body's centre (linear part the axis, angular part the lever's cross product), then
      // angular rows about random axes that turn the two bodies against each other.
      const float leverA[3] = {0.5f * entry(random), 0.5f * entry(random), 0.5f * entry(random)};
      const float leverB[3] = {0.5f * entry(random), 0.5f * entry(random), 0.5f * entry(random)};
      for (int r = 0; r < joint.rows; ++r) {
        float linear[3] = {0, 0, 0};
        float angularA[3], angularB[3];
        if (r < 3) {
          linear[r] = 1.0f;
          // axis × lever
          angularA[0] = linear[1] * leverA[2] - linear[2] * leverA[1];
          angularA[1] = linear[2] * leverA[0] - linear[0] * leverA[2];
          angularA[2] = linear[0] * leverA[1] - linear[1] * leverA[0];
          angularB[0] = linear[1] * leverB[2] - linear[2] * leverB[1];
          angularB[1] = linear[2] * leverB[0] - linear[0] * leverB[2];
          angularB[2] = linear[0] * leverB[1] - linear[1] * leverB[0];
        } else {
          for (int k = 0; k < 3; ++k) angularA[k] = angularB[k] = (k == r - 3 ? 1.0f : 0.0f) + 0.3f * entry(random);
        }
        for (int k = 0; k < 3; ++k) {
          joint.blockParent.push_back(linear[k]);
          joint.blockChild.push_back(-linear[k]);
        }
        for (int k = 0; k < 3; ++k) {
          joint.blockParent.push_back(angularA[k]);
          joint.blockChild.push_back(-angularB[k]);
        }
      }
      joints.push_back(joint);
    }
  }
  return joints;
}

// Builds the forest of the joints (bodies' nodes first) and factorises it; the set nodes'
// indices go to `nodes`.
void BuildForest(JointForest& forest, int bodies, const std::vector<Joint>& joints, std::vector<int>& nodes) {
  forest.Begin(bodies);
  for (const Joint& joint : joints) {
    const int node = forest.AddSetNode(joint.rows);
    nodes.push_back(node);
    if (joint.parentBody >= 0) {
      forest.Link(node, joint.parentBody, joint.blockParent.data());
    } else {
      forest.Link(joint.otherRoot, node, joint.blockParent.data());
    }
    forest.Link(joint.childBody, node, joint.blockChild.data());
  }
  forest.Factorise();
}

TEST(JointForestTest, ForestsOfRandomJointsSolveAsTheDenseSystemDoes) {
  std::mt19937 random(5);
  struct Shape {
    int bodies;
    int trees;
  };
  // a single joint, a long chain (a ragdoll's limbs are chains), branching trees, several trees
  for (const Shape shape : {Shape{2, 1}, Shape{12, 1}, Shape{9, 3}, Shape{20, 2}}) {
    for (int trial = 0; trial < 20; ++trial) {
      const std::vector<Joint> joints = RandomForest(random, shape.bodies, shape.trees);
      JointForest forest;
      ASSERT_TRUE(forest.Initialise(shape.bodies, static_cast<int>(joints.size())));
      std::vector<int> nodes;
      BuildForest(forest, shape.bodies, joints, nodes);

      std::uniform_real_distribution<double> value(-2.0, 2.0);
      std::vector<double> g(static_cast<size_t>(kBody) * shape.bodies);
      for (double& x : g) x = value(random);
      std::vector<double> e;
      std::vector<float> vector(forest.GetVectorSize());
      for (size_t k = 0; k < g.size(); ++k) vector[k] = static_cast<float>(g[k]);
      for (size_t j = 0; j < joints.size(); ++j) {
        for (int r = 0; r < joints[j].rows; ++r) {
          e.push_back(value(random));
          vector[forest.SetOffset(nodes[j]) + r] = static_cast<float>(-e.back());
        }
      }
      forest.Solve(vector.data());

      std::vector<double> u, mu;
      DenseSolve(shape.bodies, joints, g, e, u, mu);
      // Single precision through a chain of up to nineteen eliminations loses a few digits:
      // 2e-3 of values of order 1.
      for (size_t k = 0; k < u.size(); ++k) {
        EXPECT_NEAR(vector[k], u[k], 2e-3 * (1.0 + std::fabs(u[k]))) << shape.bodies << " bodies, body entry " << k;
      }
      int row = 0;
      for (size_t j = 0; j < joints.size(); ++j) {
        for (int r = 0; r < joints[j].rows; ++r, ++row) {
          EXPECT_NEAR(-vector[forest.SetOffset(nodes[j]) + r], mu[row], 2e-3 * (1.0 + std::fabs(mu[row])))
              << shape.bodies << " bodies, joint " << j << ", row " << r;
        }
      }
    }
  }
}

TEST(JointForestTest, TheProductOfTwoRowsThroughTheirPathsIsTheirProductThroughTheFullSolve) {
  // A row of the dense problem touches one or two bodies; its response to another row is
  // yᵀ·K⁻¹·v, which the slow solver forms from the two rows' forward halves on the nodes their
  // paths to the roots share. It must be what the full solve of one row gives against the other,
  // for rows on one body, on two bodies of one tree and on bodies of separate trees.
  std::mt19937 random(11);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  for (const int trees : {1, 3}) {
    const int bodies = 12;
    for (int trial = 0; trial < 10; ++trial) {
      const std::vector<Joint> joints = RandomForest(random, bodies, trees);
      JointForest forest;
      ASSERT_TRUE(forest.Initialise(bodies, static_cast<int>(joints.size())));
      std::vector<int> nodes;
      BuildForest(forest, bodies, joints, nodes);
      const int size = forest.GetVectorSize();
      // A row: random blocks on body first and, unless it is -1, body second.
      auto row = [&](int first, int second) {
        std::vector<float> v(static_cast<size_t>(size), 0.0f);
        for (int k = 0; k < kBody; ++k) v[first * kBody + k] = value(random);
        if (second >= 0) {
          for (int k = 0; k < kBody; ++k) v[second * kBody + k] = value(random);
        }
        return v;
      };
      for (int pair = 0; pair < 20; ++pair) {
        const int bodyY = static_cast<int>(random() % bodies);
        const int otherY = pair % 3 == 0 ? -1 : static_cast<int>(random() % bodies);
        const int bodyV = static_cast<int>(random() % bodies);
        const int otherV = pair % 2 == 0 ? -1 : static_cast<int>(random() % bodies);
        if (otherY == bodyY || otherV == bodyV) continue;
        const std::vector<float> y = row(bodyY, otherY);
        const std::vector<float> v = row(bodyV, otherV);

        std::vector<float> solved = v;
        forest.Solve(solved.data());
        double full = 0.0;
        for (int k = 0; k < size; ++k) full += static_cast<double>(y[k]) * solved[k];

        std::vector<float> forwardY = y, forwardV = v, weightedV(static_cast<size_t>(size), 0.0f);
        std::vector<int> pathY(static_cast<size_t>(forest.GetNodeCount())), pathV(pathY.size());
        const int lengthY = forest.ForwardFromBodies(forwardY.data(), bodyY, otherY, pathY.data());
        const int lengthV = forest.ForwardFromBodies(forwardV.data(), bodyV, otherV, pathV.data());
        for (int i = 0; i < lengthV; ++i) forest.ApplyInverse(pathV[i], forwardV.data(), weightedV.data());
        double sparse = 0.0;
        for (int i = 0; i < lengthY; ++i) {
          const int node = pathY[i];
          bool shared = false;
          for (int j = 0; j < lengthV; ++j) shared = shared || pathV[j] == node;
          if (!shared) continue;
          for (int k = 0; k < forest.NodeSize(node); ++k) {
            const int at = forest.SetOffset(node) + k;
            sparse += static_cast<double>(forwardY[at]) * weightedV[at];
          }
        }
        // Both in single precision through up to a dozen eliminations: 2e-3 of values of order 1.
        EXPECT_NEAR(sparse, full, 2e-3 * (1.0 + std::fabs(full)))
            << trees << " trees, rows on bodies " << bodyY << "/" << otherY << " and " << bodyV << "/" << otherV;
      }
    }
  }
}

TEST(JointForestTest, ARowThatRepeatsAnotherOfItsJointIsLeftOut) {
  // Two rows of one joint alike: their block is singular. The repeated row is dropped, so the
  // first still holds and nothing divides by zero.
  JointForest forest;
  ASSERT_TRUE(forest.Initialise(2, 1));
  forest.Begin(2);
  const int node = forest.AddSetNode(2);
  const float blockA[12] = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
  const float blockB[12] = {-1, 0, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0};
  forest.Link(0, node, blockA);
  forest.Link(1, node, blockB);
  forest.Factorise();
  std::vector<float> vector(forest.GetVectorSize(), 0.0f);
  vector[0] = 1.0f;  // body 0 moves along x at 1, body 1 is still: the joint must stop that
  vector[12] = 0.0f;
  vector[13] = 0.0f;
  forest.Solve(vector.data());
  for (float x : vector) EXPECT_TRUE(std::isfinite(x));
  // Both bodies end with the same x velocity (the row holds), sharing the momentum: 0.5 each.
  EXPECT_NEAR(vector[0], 0.5f, 1e-5f);
  EXPECT_NEAR(vector[6], 0.5f, 1e-5f);
}

}  // namespace
}  // namespace ZO
