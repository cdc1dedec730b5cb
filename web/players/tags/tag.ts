/** The colours new tags receive, in the order they are handed out. */
export const TAG_COLORS = ['lila', 'turquise', 'red', 'petrol', 'orange', 'green', 'blue', 'grey', 'yellow'] as const;

export type TagColor = (typeof TAG_COLORS)[number];

/** A short coloured label; players carry copies of it, identified by `_id`. */
export interface Tag {
  _id: string;
  name: string;
  /** A `TagColor`; stored data may hold another colour name, which is kept as it is. */
  color: string;
}
