// ContactMaterial: how a contact's friction coefficient and restitution come from the two
// bodies it touches and the surface attributes its two sides name. Collision gathering gives
// every contact and joint row these before the host's pre-process callback sees it.
#pragma once

namespace ZO {

class DynamicObject;
class Physics;
struct Collision;

struct ContactMaterial {
  float friction;
  float restitution;
};

// Friction: a share of the smaller of the two sides' friction, each the body's friction factor
// times the collision friction of the attribute the contact names for that side. Restitution:
// the mean of the two sides' restitution, clamped to [0, 1], where a polygon mesh's side takes
// its polygon's attribute and any other body its own; joint rows never bounce. An attribute
// outside the world's table stands for the default one.
ContactMaterial CombineMaterials(const Physics& world, const DynamicObject& a, const DynamicObject& b,
                                 const Collision& contact);

}  // namespace ZO
