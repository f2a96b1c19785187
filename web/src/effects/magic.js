// Placeholder until the particle effect of the main buttons lands: same exports, no effect.
export function magic() {}
export function applyMagic() {}
