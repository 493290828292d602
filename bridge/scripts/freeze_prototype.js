// Freezes the base object prototype, so page code cannot extend built-in prototypes.
Object.freeze(Object.prototype);
