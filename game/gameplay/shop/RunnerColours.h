#pragma once
// RunnerColours: what the shop sells, authored as a data asset: colours for the runner's body, each
// with a name and a price in the currency `currencyId`, and the material (`body`) a chosen colour is
// put on. The first colour is the runner's own and is owned from the start, whatever its price.
//
//     { "type": "RunnerColours", "fields": { "currencyId": 0, "body": { "asset": "materials/RunnerBody.asset" },
//       "colours": [ { "name": "Sky", "color": [0.3, 0.6, 0.95, 1], "price": 0 },
//                    { "name": "Coral", "color": [0.95, 0.45, 0.4, 1], "price": 60 } ] } }
//
// Loading refuses an empty list, a colour without a name or with the name of another, and a price
// outside 0 to 1000000.

#include <string>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/scene/DataAsset.h"

struct RunnerColour {
    std::string name;
    engine::Color color = engine::Color::white;
    int price = 0;

    static void Bind(engine::RecordBuilder<RunnerColour>& record);
};

class RunnerColours final : public engine::DataAsset {
    ENGINE_OBJECT(RunnerColours, engine::DataAsset, "RunnerColours")

public:
    static void Bind(engine::TypeBuilder<RunnerColours>& type);

    int currencyId = 0;
    engine::Ref<engine::Material> body;
    std::vector<RunnerColour> colours;

    // The index of the colour of this name, or -1.
    int IndexOf(const std::string& name) const;

private:
    void Check();
};
