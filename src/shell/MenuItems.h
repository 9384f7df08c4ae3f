#pragma once

namespace cartolux {

// Each menu's items by their index, separators counted, as its handler receives them.
namespace FileMenu {
enum Item : int {
    Properties = 0,
    SaveWithoutCopierHeader = 2,
    SaveWithCopierHeader = 3,
    Extract = 4,
    ApplyPatch = 5,
    Close = 7
};
}

// The first four are the view modes of the list, in the same order.
namespace ViewMenu {
enum Item : int {
    LargeIcons = 0,
    SmallIcons = 1,
    List = 2,
    Details = 3,
    Refresh = 5,
    Options = 6,
    LookInsideArchives = 8
};
}

namespace ToolsMenu {
enum Item : int {
    Rom = 0,
    Header = 1,
    GenerateFileListing = 3,
    VerifyFolder = 4,
    VerifySelected = 5,
    CollectionReport = 6,
    RenameToDatNames = 7,
    FixChecksum = 9,
    UndoLastChange = 10,
    CreatePatch = 11,
    DatFiles = 13
};
}

namespace HelpMenu {
enum Item : int { About = 0 };
}

} // namespace cartolux
