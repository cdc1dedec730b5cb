declare module 'rusha' {
  type RushaData = string | ArrayBuffer | Uint8Array | number[];
  interface RushaHash {
    update(data: RushaData): RushaHash;
    digest(encoding: 'hex'): string;
  }
  /** A reusable hasher: each call digests its data on its own. */
  interface RushaHasher {
    digest(data: RushaData): string;
  }
  const Rusha: { createHash(): RushaHash; new (): RushaHasher };
  export default Rusha;
}
