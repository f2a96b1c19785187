// Placeholder until the header logo flip lands: same export, no effect.
export function bindLogo() {}
