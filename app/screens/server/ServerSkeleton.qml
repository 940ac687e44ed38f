import QtQuick
import Vesk.App

// The loading placeholder: four boxes like the figures, two like the charts.
Skeleton {
    id: skeleton
    Accessible.role: Accessible.StaticText
    Accessible.name: "Loading the server's figures"

    readonly property real tile: (width - 14 * 3) / 4
    SkeletonBox { x: 0; y: 0; width: skeleton.tile; height: 152; cornerRadius: 14 }
    SkeletonBox { x: skeleton.tile + 14; y: 0; width: skeleton.tile; height: 152; cornerRadius: 14 }
    SkeletonBox { x: 2 * (skeleton.tile + 14); y: 0; width: skeleton.tile; height: 152; cornerRadius: 14 }
    SkeletonBox { x: 3 * (skeleton.tile + 14); y: 0; width: skeleton.tile; height: 152; cornerRadius: 14 }
    SkeletonBox { x: 0; y: 166; width: (skeleton.width - 14) * 2 / 5; height: 230; cornerRadius: 14 }
    SkeletonBox { x: (skeleton.width - 14) * 2 / 5 + 14; y: 166; width: (skeleton.width - 14) * 3 / 5; height: 230; cornerRadius: 14 }
}
