/*
 * Exposes the path and the empty MakeMesh by name.
 */
#include "gimmicks/motion/BakeMeshAsset.h"

#include "engine/reflect/TypeRegistry.h"

REFLECT_COMPONENT(BakeMeshAsset) { type.Field("_path", &BakeMeshAsset::_path).Method("MakeMesh", &BakeMeshAsset::MakeMesh); }
