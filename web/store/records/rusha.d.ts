declare module 'rusha' {
  interface RushaHash {
    update(data: string | ArrayBuffer | Uint8Array | number[]): RushaHash;
    digest(encoding: 'hex'): string;
  }
  const Rusha: { createHash(): RushaHash };
  export default Rusha;
}
