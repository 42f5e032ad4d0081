// A stand-in for the built client: large enough to be worth compressing.
export const stations = ["Akwa", "Bastos", "Bonabéri", "Akwa", "Bastos", "Bonabéri", "Akwa", "Bastos", "Bonabéri", "Akwa", "Bastos", "Bonabéri", "Akwa", "Bastos", "Bonabéri", "Akwa", "Bastos", "Bonabéri"];
export function describe(name) { return `Station ${name}: prix carburant, quarts, stocks et écarts.`; }
export function describeAll() { return stations.map(describe).join("\n"); }
