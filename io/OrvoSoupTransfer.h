#pragma once

class OrvoModelData;
struct OrvoTriangleSoup;

// Moves an importer's lists into the mesh model in one step.
class OrvoSoupTransfer {
public:
    // Hands the soup's vertex and index lists (and unit name) to the model data;
    // the soup is left empty.
    static void moveInto(OrvoTriangleSoup& soup, OrvoModelData& modelData);
};
