/*
 * Finds where a path starts and ends by asking its vertex path for the point or rotation at a
 * distance along it. Nothing here sets pathComponent, so that has to happen before these calls.
 */
#include "quorvel/pathgen/PathGeneratorBase.h"

using namespace engine;

void PathGeneratorBase::Bind(TypeBuilder<PathGeneratorBase>& type) {
    type.Field("pathLenght", &PathGeneratorBase::pathLenght)
        .Field("startTemplate", &PathGeneratorBase::startTemplate)
        .Field("finishTemplate", &PathGeneratorBase::finishTemplate)
        .Field("pathComponent", &PathGeneratorBase::pathComponent)
        .Method("GeneratePath", &PathGeneratorBase::GeneratePath)
        .RunsWhileEdited();
}

Vector3 PathGeneratorBase::GetStartPoint() {
    return pathComponent->GetVertexPath().GetPointAtDistance(0.0f, EndOfPathInstruction::Stop);
}

Quaternion PathGeneratorBase::GetStartRotation() {
    return pathComponent->GetVertexPath().GetRotationAtDistance(0.0f, EndOfPathInstruction::Stop);
}

// With pathLenght 100 on a path 90 long, Stop holds the answer at the path's end.
Vector3 PathGeneratorBase::GetEndPoint() {
    return pathComponent->GetVertexPath().GetPointAtDistance(pathLenght, EndOfPathInstruction::Stop);
}

Quaternion PathGeneratorBase::GetEndRotation() {
    return pathComponent->GetVertexPath().GetRotationAtDistance(pathLenght, EndOfPathInstruction::Stop);
}
